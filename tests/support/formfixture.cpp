#include "formfixture.h"

#include "faketimersource.h"

namespace Fixture {

static QStringList errors;

TForm1 *CreateMainForm()
{
    DestroyMainForm();
    InitUnit1();
    Application->CreateForm(Form1);
    return Form1;
}

void ShowMainForm()
{
    Form1->show();
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        qWarning("the main window did not become active");
}

void DestroyMainForm()
{
    delete Form1;
    Form1 = nullptr;
}

void StartOnFakeClock()
{
    FakeTimerSource::install();
    CreateMainForm();
    ShowMainForm();
}

void EndOnFakeClock()
{
    DestroyMainForm();
    FakeTimerSource::uninstall();
}

QStringList TakeErrors()
{
    QStringList taken;
    taken.swap(errors);
    return taken;
}

int Run(QObject *test, int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    Application->setErrorReport([](const QString &title, const QString &message) {
        errors << title + QStringLiteral(": ") + message;
    });
    const int result = QTest::qExec(test, argc, argv);
    DestroyMainForm();
    return result;
}

} // namespace Fixture
