// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/extctrls.h"
#include "toolkit/forms.h"

#include "ui_unreadableform.h"

#include <cstdio>

// A program whose window definition holds a picture that does not decode. It reports what the
// application shows, whether the window's reference was left empty, and ends with Run()'s code.
class TUnreadableForm : public TForm, public Ui::TUnreadableForm
{
    Q_OBJECT

public:
    TUnreadableForm() { setupUi(this); }

public Q_SLOTS:
    void FormCreate(TObject *) { std::puts("FormCreate ran"); }
};

TUnreadableForm *UnreadableForm = nullptr;

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->setErrorReport([](const QString &title, const QString &message) {
        std::printf("error report: %s: %s\n", qPrintable(title), qPrintable(message));
    });
    Application->CreateForm(UnreadableForm);
    std::printf("reference %s\n", UnreadableForm ? "set" : "empty");
    std::fflush(stdout);
    return Application->Run();
}

#include "unreadableform.moc"
