// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programdriver.h"
#include "windowplaces.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

// The caption of the real program is "КАЛИМБАРА" whatever the command line asks of Qt, and it
// reads so also to window managers and tools that know only WM_NAME, in every locale.
class TestE2ECaption : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void optionsLeaveTheWindowAlone_data();
    void optionsLeaveTheWindowAlone();
    void oldNameInEveryLocale_data();
    void oldNameInEveryLocale();

private:
    bool start(const QStringList &arguments);
    static QString property(const QString &window, const QString &name);

    std::unique_ptr<ProgramDriver> program;
    QProcessEnvironment environment;
};

static const QStringList localeVariables = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"};

void TestE2ECaption::init()
{
    environment = QProcessEnvironment::systemEnvironment();
}

void TestE2ECaption::cleanup()
{
    program.reset();
    ProgramDriver::restoreEnvironment(environment,
                                      localeVariables + QStringList{"KALIMBARA_PROGRAM_COMMAND"});
}

// Starts the program with arguments after the command the driver would run; the driver finds the
// window by its caption.
bool TestE2ECaption::start(const QStringList &arguments)
{
    ProgramDriver::restoreEnvironment(environment, {"KALIMBARA_PROGRAM_COMMAND"});
    QStringList command = ProgramDriver::command() + arguments;
    for (QString &part : command)
        part = QLatin1Char('"') + part + QLatin1Char('"');
    qputenv("KALIMBARA_PROGRAM_COMMAND", command.join(QLatin1Char(' ')).toLocal8Bit());
    program = std::make_unique<ProgramDriver>();
    return program->start();
}

// A property of a window as xprop prints it in a UTF-8 locale, which reads any encoding of text
// X knows.
QString TestE2ECaption::property(const QString &window, const QString &name)
{
    QProcess prop;
    QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
    utf8.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    prop.setProcessEnvironment(utf8);
    prop.start(QStringLiteral("xprop"), {"-id", window, name});
    prop.waitForFinished(Patience);
    return QString::fromUtf8(prop.readAllStandardOutput()).trimmed();
}

void TestE2ECaption::optionsLeaveTheWindowAlone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("-qwindowtitle") << QStringList{"-qwindowtitle", "X"};
    QTest::newRow("-title") << QStringList{"-title", "Other"};
    QTest::newRow("--qwindowtitle") << QStringList{"--qwindowtitle", "X"};
    QTest::newRow("-geometry") << QStringList{"-geometry", "300x200+0+0"};
    QTest::newRow("-qwindowgeometry") << QStringList{"-qwindowgeometry", "640x480+10+10"};
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("all at once") << QStringList{"-title",   "Other",  "-geometry", "300x200+0+0",
                                                "-reverse", "-style", "windows"};
}

void TestE2ECaption::optionsLeaveTheWindowAlone()
{
    QFETCH(QStringList, arguments);
    QVERIFY2(start(arguments), "no window captioned КАЛИМБАРА");
    const QString window = ProgramDriver::xdotool({"getactivewindow"});
    QCOMPARE(property(window, "_NET_WM_NAME"),
             QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"КАЛИМБАРА\""));
    // Its size and place are the definition's, centred with its frame on the 1280 x 1024 screen.
    const QRect client = program->clientGeometry();
    QCOMPARE(client.size(), WindowPlaces::ClientSize());
    const QRect frame = program->frameGeometry();
    QCOMPARE(frame.left(), (1280 - frame.width()) / 2);
    QCOMPARE(frame.top(), (1024 - frame.height()) / 2);
    // It reads left to right: "закрыть" is where the definition puts it.
    program->click(WindowPlaces::InWindow(QStringLiteral("Button2")).center(),
                   ProgramDriver::Then::GoOn);
    QCOMPARE(program->waitForExit(), 0);
}

void TestE2ECaption::oldNameInEveryLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("POSIX") << QStringLiteral("POSIX");
    QTest::newRow("unset") << QString();
    QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8");
}

void TestE2ECaption::oldNameInEveryLocale()
{
    QFETCH(QString, lang);
    for (const QString &name : localeVariables)
        qunsetenv(qPrintable(name));
    if (!lang.isNull())
        qputenv("LANG", lang.toLatin1());
    // The driver finds the window by its name as xdotool reads it, from WM_NAME in this locale.
    QVERIFY2(start({}), "no window whose name reads КАЛИМБАРА");
    const QString window = ProgramDriver::xdotool({"getactivewindow"});
    const QString expected = QStringLiteral("WM_NAME(COMPOUND_TEXT) = \"КАЛИМБАРА\"");
    QCOMPARE(property(window, "WM_NAME"), expected);
    // Qt names the window again when it shows or its caption changes: the name stays right
    // after the window has been shown and used.
    program->click(WindowPlaces::InWindow(QStringLiteral("k2")).center());
    QCOMPARE(property(window, "WM_NAME"), expected);
    QCOMPARE(property(window, "_NET_WM_NAME"),
             QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"КАЛИМБАРА\""));
}

QTEST_MAIN(TestE2ECaption)
#include "tst_e2e_caption.moc"
