// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <windows.h>

#include <vector>

// The version information of the built program as Windows reads it, the way Explorer's Details
// tab and inventory tools do: the numbers of the fixed part, and the strings of the block that the
// file's own translation list names first. What it must say comes from the project: its version,
// the name and summary of the AppStream file and the copyright of the copyright file.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixedPartCarriesTheVersion();
    void strings_data();
    void strings();

private:
    std::vector<char> info_;
    QString block_;
};

namespace {

// Under Wine the build's own paths are on drive Z:, the root.
std::wstring programPath()
{
    QString path = QStringLiteral(KALIMBARA_PROGRAM);
    if (path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("Z:"));
    return QDir::toNativeSeparators(path).toStdWString();
}

QString sourceText(const char *path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

// "Copyright © <years> <holder>" from the paragraph of the program's own files.
QString projectCopyright()
{
    const QString text = sourceText(KALIMBARA_COPYRIGHT_FILE);
    const QRegularExpression own(QStringLiteral("^Files: \\*\\n(?:.+\\n)*?Copyright: (.+)$"),
                                 QRegularExpression::MultilineOption);
    const QString statement = own.match(text).captured(1).trimmed();
    return statement.isEmpty() ? QString() : QStringLiteral("Copyright © ") + statement;
}

QString projectSummary()
{
    static const QRegularExpression summary(QStringLiteral("<summary>([^<]+)</summary>"));
    return summary.match(sourceText(KALIMBARA_METAINFO_FILE)).captured(1);
}

} // namespace

void TestVersionInfo::initTestCase()
{
    const std::wstring path = programPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    QVERIFY2(size > 0, qPrintable(QStringLiteral("no version information in %1 (error %2)")
                                      .arg(QString::fromStdWString(path))
                                      .arg(GetLastError())));
    info_.resize(size);
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, info_.data()));

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT length = 0;
    QVERIFY2(VerQueryValueW(info_.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void **>(&translations), &length) &&
                 length >= sizeof(Translation),
             "no translation list: Explorer would find no strings");
    block_ = QStringLiteral("\\StringFileInfo\\%1%2\\")
                 .arg(translations[0].language, 4, 16, QLatin1Char('0'))
                 .arg(translations[0].codePage, 4, 16, QLatin1Char('0'));
}

void TestVersionInfo::fixedPartCarriesTheVersion()
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(info_.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(length, UINT(sizeof(VS_FIXEDFILEINFO)));
    QCOMPARE(fixed->dwSignature, DWORD(VS_FFI_SIGNATURE));

    QStringList parts = QStringLiteral(KALIMBARA_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    const auto word = [&](int i) { return DWORD(parts[i].toUInt()); };
    QCOMPARE(fixed->dwFileVersionMS, word(0) << 16 | word(1));
    QCOMPARE(fixed->dwFileVersionLS, word(2) << 16 | word(3));
    QCOMPARE(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    QCOMPARE(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
    QCOMPARE(fixed->dwFileOS, DWORD(VOS_NT_WINDOWS32));
    // Neither a debug build, nor a pre-release, a patched or a private one.
    QCOMPARE(fixed->dwFileFlags & fixed->dwFileFlagsMask, DWORD(0));
}

void TestVersionInfo::strings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString version = QStringLiteral(KALIMBARA_VERSION);
    QTest::newRow("ProductName") << "ProductName"
                                 << "Kalimbara";
    QTest::newRow("ProductVersion") << "ProductVersion" << version;
    QTest::newRow("FileVersion") << "FileVersion" << version;
    QTest::newRow("FileDescription") << "FileDescription" << projectSummary();
    QTest::newRow("OriginalFilename")
        << "OriginalFilename" << QFileInfo(QStringLiteral(KALIMBARA_PROGRAM)).fileName();
    QTest::newRow("LegalCopyright") << "LegalCopyright" << projectCopyright();
}

void TestVersionInfo::strings()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QVERIFY2(!expected.isEmpty(), "the project does not say what this should be");

    const std::wstring key = (block_ + name).toStdWString();
    wchar_t *value = nullptr;
    UINT length = 0;
    QVERIFY2(VerQueryValueW(info_.data(), key.c_str(), reinterpret_cast<void **>(&value), &length),
             qPrintable(QStringLiteral("no %1 in %2").arg(name, block_)));
    // The length counts the terminating zero; an empty value may come without one.
    QString found = QString::fromWCharArray(value, int(length));
    while (found.endsWith(QChar(0)))
        found.chop(1);
    QCOMPARE(found, expected);
}

QTEST_APPLESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
