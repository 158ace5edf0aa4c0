#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <functional>

#include "platform/file_locations.h"

// Helpers for driving the Options dialog as a user would: rows found by their text, clicked and
// double-clicked with the mouse.
namespace optionstest {

inline QListWidgetItem* Row(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << "rows shown as " << text.toStdString();
    return found.isEmpty() ? nullptr : found.front();
}

inline QPoint CentreOf(QListWidget* list, QListWidgetItem* item) {
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

inline void ClickRow(QListWidget* list, const QString& text) {
    if (QListWidgetItem* item = Row(list, text)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list, item));
    }
}

inline void DoubleClickRow(QListWidget* list, const QString& text) {
    if (QListWidgetItem* item = Row(list, text)) {
        const QPoint at = CentreOf(list, item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
}

inline QString SelectedText(QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

// The help file and the shipped sounds as the program finds them beside it in the build tree.
inline std::filesystem::path HelpFile() {
    return platform::SiblingFileName("HLP");
}

// Pumps events until the condition holds or a generous while has passed.
inline bool Eventually(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        if (condition()) {
            return true;
        }
        QTest::qWait(20);
    }
    return condition();
}

}  // namespace optionstest
