#pragma once

#include <QDialog>
#include <memory>

namespace platform {
class HelpWindow;
}  // namespace platform

namespace Ui {
class AboutDialog;
}

namespace dialogs {

// Opens the About box and returns when it is closed. Help shows the help file's contents and
// leaves the box open; OK, Esc and the window's Close close the help window and the box.
void RunAboutDialog(QWidget* parent, platform::HelpWindow& help);

class AboutDialog final : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, platform::HelpWindow& help);
    ~AboutDialog() override;

    void accept() override;
    void reject() override;

private:
    std::unique_ptr<Ui::AboutDialog> ui_;
    platform::HelpWindow& help_;
};

}  // namespace dialogs
