#include "app/Splash.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "app/Artwork.h"
#include "ui/Version.h"
#include "ui_Splash.h"

TFormSplash::TFormSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), ui(new Ui::FormSplash) {
    // Tahoma where it is installed; asking for a missing family makes Qt search its aliases
    // and complain on stderr.
    QFont text = font();
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        text.setFamily(QStringLiteral("Tahoma"));
    text.setPointSize(8);
    setFont(text);
    ui->setupUi(this);
    ui->Image1->setPixmap(SplashPicture());
    ui->Image2->setPixmap(ProgramIcon(96));
    ui->Image2->setAttribute(Qt::WA_TranslucentBackground);
    ui->lblProductName->setText(QStringLiteral("Tolvar PC Editor"));
    // A splash window has no window manager to place it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->geometry().center() - rect().center());
    }
}

TFormSplash::~TFormSplash() = default;

void TFormSplash::FormActivate() {
    ui->lblVersion->setText(tolvar_ui::VersionText());
}

void TFormSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormActivate();
}
