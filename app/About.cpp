/*
 * Shows the About dialog: a banner painted from the splash artwork, the product name, and a
 * version label that is rewritten from the program version each time the dialog is shown.
 */
#include "app/About.h"

#include "app/Artwork.h"
#include "ui/Version.h"
#include "ui_About.h"

namespace {
// The splash picture, shrunk to a banner.
constexpr QSize BannerSize(503, 99);
}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner), ui(new Ui::AboutBox) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Fitting 409×241 into 503×99 with the aspect ratio kept is limited by height: 99×409/241 is
    // about 168, so the banner is painted at 168×99.
    ui->ProgramIcon->setPixmap(
        DrawSplashPicture(QSize(409, 241).scaled(BannerSize, Qt::KeepAspectRatio)));
    ui->lblVersion->setText(tolvar_ui::VersionText());
    ui->lblProductName->setText(QStringLiteral("Product Name: ") +
                                QStringLiteral("Tolvar PC Editor"));
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormActivate() {
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    // A nonzero result leaves the text that the constructor set.
    if (tolvar_ui::GetProgramVersion(major, minor, release, build) != 0) return;
    ui->lblVersion->setText(
        QStringLiteral("Version: %1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build));
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}
