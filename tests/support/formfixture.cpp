// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"

#include "faketimersource.h"

#include <QAbstractButton>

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

void Press(const QString &button, bool mouse)
{
    auto *pressed = Form1->findChild<QAbstractButton *>(button);
    QVERIFY2(pressed, qPrintable(button));
    if (mouse)
        QTest::mouseClick(pressed, Qt::LeftButton);
    else
        QTest::keyClick(pressed, Qt::Key_Space);
}

} // namespace Fixture

void FormTest::init()
{
    QVERIFY(Fixture::CreateMainForm());
}

void FormTest::cleanup()
{
    Fixture::DestroyMainForm();
    QCOMPARE(Fixture::TakeErrors(), QStringList());
}
