#include "app/About.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/Artwork.h"
#include "ui/Version.h"
#include "ui_About.h"

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner), ui(new Ui::AboutBox) {
    ui->setupUi(this);
    setFixedSize(522, 225);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QSize banner = ui->ProgramIcon->size();
    ui->ProgramIcon->setPixmap(
        DrawSplashPicture(QSize(409, 241).scaled(banner, Qt::KeepAspectRatio)));
    ui->lblVersion->setText(tolvar_ui::VersionText());
    ui->lblProductName->setText(QStringLiteral("Product Name: ") +
                                QStringLiteral("Tolvar PC Editor"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormActivate() {
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    if (tolvar_ui::GetProgramVersion(major, minor, release, build) != 0) return;
    ui->lblVersion->setText(
        QStringLiteral("Version: %1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build));
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}
