// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/extctrls.h"
#include "toolkit/forms.h"

#include "ui_damagedform.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

// A program whose window definition holds a picture, named by its first argument, whose header
// reads but whose data does not decode. It reports what the application shows and whether the
// window's reference was left empty, draws its window once and closes it, and ends with Run()'s
// code. With "--error-box" after the picture it is left to the application as a program is: the
// window stays, and the error shows in the application's own message box, for a test of the real
// box in a real window system.
static const char *Picture = "";

class TDamagedForm : public TForm, public Ui::TDamagedForm
{
    Q_OBJECT

public:
    TDamagedForm()
    {
        setupUi(this);
        Img_shown->setPicture(Picture);
    }

public Q_SLOTS:
    void FormCreate(TObject *) {}
};

TDamagedForm *DamagedForm = nullptr;

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    if (argc > 1)
        Picture = argv[1];
    if (argc > 2 && std::strcmp(argv[2], "--error-box") == 0) {
        Application->CreateForm(DamagedForm);
        return Application->Run();
    }
    Application->setErrorReport([](const QString &title, const QString &message) {
        std::printf("error report: %s: %s\n", qPrintable(title), qPrintable(message));
        std::fflush(stdout);
    });
    Application->CreateForm(DamagedForm);
    std::printf("reference %s\n", DamagedForm ? "set" : "empty");
    std::fflush(stdout);
    // Drawn once the loop runs, as the window's first paint draws it, then closed: a program that
    // shows what it could make of the picture ends with code 0.
    QTimer::singleShot(0, [] {
        if (!DamagedForm)
            return;
        DamagedForm->grab();
        QTimer::singleShot(0, [] { DamagedForm->Close(); });
    });
    return Application->Run();
}

#include "damagedform.moc"
