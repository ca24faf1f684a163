#pragma once
// A shown main window over a fresh memory image, with the part clipboard built, and helpers
// that find controls by object name and save offscreen renders.

#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include "editor/PartClipboard.h"
#include "tests/app/mainform_fixture.h"
#include "ui/ByteBinder.h"

class EditorFixture : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ConstructPartClipboard();
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        DestroyPartClipboard();
    }
    // Shown and refreshed, as at start-up.
    TForm1& ShownForm() {
        TForm1& f = MakeForm();
        f.show();
        f.FormActivate();
        return f;
    }
    // Builds the pages first: the multi and drum map pages build their controls when first
    // shown.
    template <class W = QWidget>
    W* Named(const QString& name, QWidget* root = nullptr) const {
        if (form) form->BuildPages();
        QWidget* in = root ? root : form.get();
        auto* w = qobject_cast<W*>(tolvar_ui::FindControl(in, name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QWidget* Strip(int i) const { return Named(QStringLiteral("FrameMultiChnStrip%1").arg(i + 1)); }
    QWidget* DrumLine(int i) const { return Named(QStringLiteral("FrameDrumLine%1").arg(i + 1)); }
    void ShowPage(int page) { Named<QTabWidget>("ProgramPage")->setCurrentIndex(page); }
};

// Saves a render of widget into the build tree's artifact folder.
inline void SaveRender(QWidget* widget, const QString& fileName) {
    QDir().mkpath(QStringLiteral(TOLVAR_ARTIFACT_DIR));
    const QString path = QStringLiteral(TOLVAR_ARTIFACT_DIR) + QLatin1Char('/') + fileName;
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}
