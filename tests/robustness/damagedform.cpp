#include "toolkit/extctrls.h"
#include "toolkit/forms.h"

#include "ui_damagedform.h"

#include <QTimer>

#include <cstdio>

// A program whose window definition holds a picture, named by its one argument, whose header reads
// but whose data does not decode. It reports what the application shows and whether the window's
// reference was left empty, draws its window once and closes it, and ends with Run()'s code.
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
    Application->setErrorReport([](const QString &title, const QString &message) {
        std::printf("error report: %s: %s\n", qPrintable(title), qPrintable(message));
        std::fflush(stdout);
    });
    if (argc > 1)
        Picture = argv[1];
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
