#include "dialogs/about_dialog.h"

#include "dialogs/dialog_pictures.h"
#include "dialogs/dialog_placement.h"
#include "platform/help_window.h"
#include "ui_about_dialog.h"

namespace dialogs {

namespace {

constexpr char kHelpKey[] = "Contents";
constexpr char kCloseHelpKey[] = "0";
const QPoint kOffsetInDialogUnits(50, -161);

}  // namespace

void RunAboutDialog(QWidget* parent, platform::HelpWindow& help) {
    AboutDialog dialog(parent, help);
    PlaceBesideOwner(dialog, parent, DialogUnitsToPixels(dialog, kOffsetInDialogUnits));
    dialog.exec();
}

AboutDialog::AboutDialog(QWidget* parent, platform::HelpWindow& help)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutDialog>()), help_(help) {
    ui_->setupUi(this);
    ui_->picture->setPixmap(AboutPicture(devicePixelRatioF()));
    ui_->okButton->setFocus();
    connect(ui_->okButton, &QPushButton::clicked, this, &AboutDialog::accept);
    connect(ui_->helpButton, &QPushButton::clicked, this,
            [this] { help_.ShowHelp(this, kHelpKey); });
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::accept() {
    help_.ShowHelp(this, kCloseHelpKey);
    QDialog::accept();
}

void AboutDialog::reject() {
    help_.ShowHelp(this, kCloseHelpKey);
    QDialog::reject();
}

}  // namespace dialogs
