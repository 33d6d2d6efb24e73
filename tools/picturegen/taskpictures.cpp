// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "taskpictures.h"

#include "failure.h"
#include "fonts.h"
#include "imagefiles.h"
#include "scannedpaper.h"
#include "typesetting.h"

#include "taskwords.h"

#include <QPainter>

#include <cmath>
#include <functional>

namespace {
constexpr int pictureWidth = 730;

// Tasks 1 to 6, the ones a pass shows: set like a printed page, black on pure white.
struct TypesetLook
{
    QRawFont text;
    QRawFont formula; // answer numbers and commas that stand among formula fractions
    FractionStyle sansFraction;
    FractionStyle formulaFraction;
    SignBoxStyle signBox;
};

// Tasks 7 to 10: a page scanned from a school textbook.
struct ScannedLook
{
    QRawFont text;
    FractionStyle fraction;
};

QString words(const char *text)
{
    return QString::fromUtf8(text);
}

// The lines a sentence is set in, each starting with one of the words given: a line that breaks
// inside a word ends in a hyphen.
QStringList brokenBefore(const char *sentence, std::initializer_list<const char *> lineStarts)
{
    QString rest = words(sentence);
    QStringList lines;
    for (const char *start : lineStarts) {
        const qsizetype at = rest.indexOf(words(start));
        if (at <= 0)
            fail(QStringLiteral("no line of \"%1\" can start with \"%2\"").arg(rest, words(start)));
        const bool betweenWords = rest[at - 1] == QLatin1Char(' ');
        lines << (betweenWords ? rest.left(at - 1) : rest.left(at) + QLatin1Char('-'));
        rest = rest.mid(at);
    }
    return lines << rest;
}

int rounded(qreal value)
{
    return int(std::lround(value));
}

TypesetLook makeTypesetLook()
{
    using namespace fontfiles;
    TypesetLook look;
    look.text = loadFace(timesLikeSerif, pixelSizeForLetterHeights(timesLikeSerif, 22, 15));
    look.formula = loadFace(formulaSerif, pixelSizeForDigitHeight(formulaSerif, 22));

    // Tasks 1 and 2: the bar lies on the top of the small letters, so the numerator stands
    // wholly above the capitals and the denominator wholly below the baseline.
    const QRawFont sansDigits = loadFace(sans, pixelSizeForDigitHeight(sans, 21));
    look.sansFraction = {.digits = sansDigits,
                         .digitHeight = rounded(digitHeight(sansDigits)),
                         .barThickness = 3,
                         .barRaise = rounded(look.text.xHeight()),
                         .numeratorGap = 9,
                         .denominatorGap = 13,
                         .barWidthOneDigit = 20,
                         .barWidthTwoDigits = 20};

    look.formulaFraction = {.digits = look.formula,
                            .digitHeight = rounded(digitHeight(look.formula)),
                            .barThickness = 2,
                            .barRaise = 8,
                            .numeratorGap = 4,
                            .denominatorGap = 4,
                            .barWidthOneDigit = 19,
                            .barWidthTwoDigits = 37};
    look.signBox = {.side = 25, .dot = 3, .dotsPerSide = 5};
    return look;
}

ScannedLook makeScannedLook()
{
    using namespace fontfiles;
    ScannedLook look;
    look.text = loadFace(schoolBook, pixelSizeForLetterHeights(schoolBook, 18, 12));
    const QRawFont boldDigits =
        loadFace(schoolBookBold, pixelSizeForDigitHeight(schoolBookBold, 18));
    look.fraction = {.digits = boldDigits,
                     .digitHeight = rounded(digitHeight(boldDigits)),
                     .barThickness = 2,
                     .barRaise = 7,
                     .numeratorGap = 3,
                     .denominatorGap = 3,
                     .barWidthOneDigit = 18,
                     .barWidthTwoDigits = 33};
    return look;
}

// ---- Typeset tasks ----

// Tasks 1 and 2: "is this inequality true?" with a yes/no answer.
void drawInequalityQuestion(QPainter &painter, const TypesetLook &look, const QString &numerator,
                            const QString &denominator)
{
    // The fraction stands off the words by more than a word space, as a formula does in print.
    Line(painter, 20, 55)
        .text(look.text, words(TaskWords::Inequality))
        .gap(18)
        .fraction(look.sansFraction, numerator, denominator)
        .gap(10)
        .text(look.text, QStringLiteral("< 1 ?"));
    Line(painter, 1, 111)
        .text(look.text, QStringLiteral("1)"))
        .moveTo(80)
        .text(look.text, words(TaskWords::YesNo[0]));
    Line(painter, 1, 151)
        .text(look.text, QStringLiteral("2)"))
        .moveTo(80)
        .text(look.text, words(TaskWords::YesNo[1]));
}

// Tasks 3 to 5: "which sign makes the inequality true?" between two fractions.
void drawSignQuestion(QPainter &painter, const TypesetLook &look, const QString &leftNumerator,
                      const QString &leftDenominator, const QString &rightNumerator,
                      const QString &rightDenominator)
{
    const QStringList question = brokenBefore(TaskWords::WhichSign, {"неравенство"});
    Line(painter, 9, 31).text(look.text, question[0]);
    Line(painter, 9, 71).text(look.text, question[1]);

    // The dotted square keeps one place whatever the widths of the fractions beside it.
    const FractionStyle &fraction = look.formulaFraction;
    constexpr int signBoxLeft = 370;
    constexpr int spacing = 17;
    const int leftWidth = fraction.barWidthFor(leftNumerator, leftDenominator);
    Line(painter, signBoxLeft - spacing - leftWidth, Line::baselineForBarsAt(120, fraction))
        .fraction(fraction, leftNumerator, leftDenominator)
        .gap(spacing)
        .signBox(look.signBox, fraction)
        .gap(spacing)
        .fraction(fraction, rightNumerator, rightDenominator);

    Line(painter, 1, 225).text(look.text, QStringLiteral("1) <"));
    Line(painter, 322, 225).text(look.text, QStringLiteral("2) >"));
    Line(painter, 652, 225).text(look.text, QStringLiteral("3) ="));
}

// Task 6: "which fraction comes next in the series?"
void drawSeriesQuestion(QPainter &painter, const TypesetLook &look)
{
    Line(painter, 9, 29).text(look.text, words(TaskWords::NextInSeries));

    const FractionStyle &fraction = look.formulaFraction;
    Line series(painter, 273, Line::baselineForBarsAt(80, fraction));
    for (const char *numerator : {"64", "60", "56", "52"})
        series.fraction(fraction, QString::fromLatin1(numerator), QStringLiteral("70"))
            .text(look.formula, QStringLiteral(","))
            .gap(10);

    struct Answer
    {
        int x;
        const char *number;
        const char *numerator;
    };
    for (const Answer &answer : {Answer{11, "1)", "44"}, Answer{214, "2)", "40"},
                                 Answer{419, "3)", "48"}, Answer{644, "4)", "46"}})
        Line(painter, answer.x, Line::baselineForBarsAt(198, fraction))
            .text(look.formula, QString::fromLatin1(answer.number))
            .gap(6)
            .fraction(fraction, QString::fromLatin1(answer.numerator), QStringLiteral("70"));
}

// ---- Scanned tasks ----

constexpr int scannedMargin = 14;

void drawOneAnswerPerLine(QPainter &painter, const ScannedLook &look, int firstBaseline,
                          int lineStep, const QStringList &answers)
{
    for (int i = 0; i < answers.size(); ++i)
        Line(painter, scannedMargin, firstBaseline + i * lineStep)
            .text(look.text, QStringLiteral("%1) %2").arg(i + 1).arg(answers[i]));
}

void drawTask7(QPainter &painter, const ScannedLook &look)
{
    const QStringList question = brokenBefore(TaskWords::Proper, {"меньше знаменателя"});
    Line(painter, scannedMargin, 34).text(look.text, question[0]);
    Line(painter, scannedMargin, 64).text(look.text, question[1]);
    drawOneAnswerPerLine(painter, look, 108, 34,
                         {words(TaskWords::YesNo[0]), words(TaskWords::YesNo[1])});
}

void drawTask8(QPainter &painter, const ScannedLook &look)
{
    const QStringList question = brokenBefore(TaskWords::Between, {"жено"});
    Line(painter, scannedMargin, 34).text(look.text, question[0]);
    Line(painter, scannedMargin, 84)
        .text(look.text, question[1])
        .gap(9)
        .fraction(look.fraction, QStringLiteral("1"), QStringLiteral("7"))
        .gap(8)
        .text(look.text, words(TaskWords::And))
        .gap(8)
        .fraction(look.fraction, QStringLiteral("5"), QStringLiteral("7"))
        .gap(4)
        .text(look.text, QStringLiteral("?"));

    constexpr int secondColumn = 373;
    const auto answer = [](int n) {
        return QStringLiteral("%1) %2").arg(n).arg(words(TaskWords::HowMany[n - 1]));
    };
    Line(painter, scannedMargin, 148).text(look.text, answer(1));
    Line(painter, scannedMargin, 186).text(look.text, answer(2));
    Line(painter, secondColumn, 148).text(look.text, answer(3));
    Line(painter, secondColumn, 186).text(look.text, answer(4));
}

void drawTask9(QPainter &painter, const ScannedLook &look)
{
    Line(painter, scannedMargin, 46)
        .text(look.text, words(TaskWords::Minutes))
        .gap(9)
        .fraction(look.fraction, QStringLiteral("6"), QStringLiteral("5"))
        .gap(9)
        .text(look.text, QStringLiteral("часа?"));
    drawOneAnswerPerLine(painter, look, 102, 32,
                         {QStringLiteral("12 мин"), QStringLiteral("10 мин"),
                          QStringLiteral("50 мин"), QStringLiteral("72 мин")});
}

void drawTask10(QPainter &painter, const ScannedLook &look)
{
    Line(painter, scannedMargin, 46)
        .text(look.text, words(TaskWords::Kilograms))
        .gap(9)
        .fraction(look.fraction, QStringLiteral("7"), QStringLiteral("10"))
        .gap(9)
        .text(look.text, QStringLiteral("т?"));
    drawOneAnswerPerLine(painter, look, 98, 30,
                         {QStringLiteral("70 кг"), QStringLiteral("700 кг"), QStringLiteral("7 кг"),
                          QStringLiteral("7000 кг")});
}

// ---- Pictures ----

QImage blankPicture(int height, int scale, QColor paper)
{
    QImage picture(pictureWidth * scale, height * scale, QImage::Format_RGB32);
    picture.fill(paper);
    return picture;
}

// The painter draws in the pixels of the picture at its normal size, whatever the scale: one
// description gives every size, and text is rendered afresh at each, never enlarged.
template <typename Look>
QImage drawPicture(int height, int scale, QColor paper, QColor ink, const Look &look,
                   const std::function<void(QPainter &, const Look &)> &draw)
{
    QImage picture = blankPicture(height, scale, paper);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setPen(ink);
    draw(painter, look);
    return picture;
}

QImage typesetPicture(int height, int scale, const TypesetLook &look,
                      const std::function<void(QPainter &, const TypesetLook &)> &draw)
{
    const QImage drawn = drawPicture(height, scale, Qt::white, Qt::black, look, draw);
    // Through grey and back: whatever smoothing the font engine chose, no colour survives.
    return drawn.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
}

QImage scannedPicture(int number, int height, int scale, const ScannedLook &look,
                      const std::function<void(QPainter &, const ScannedLook &)> &draw)
{
    // Paper and ink of a scan are grey; only the flecks added afterwards carry colour.
    QImage picture =
        drawPicture(height, scale, QColor(251, 251, 251), QColor(34, 31, 33), look, draw)
            .convertToFormat(QImage::Format_Grayscale8)
            .convertToFormat(QImage::Format_RGB32);
    ageAsScannedPage(picture, scale, quint32(number));
    return picture;
}
} // namespace

void writeTaskPictures(const QDir &dir)
{
    const TypesetLook typeset = makeTypesetLook();
    const ScannedLook scanned = makeScannedLook();

    using TypesetDrawing = std::function<void(QPainter &, const TypesetLook &)>;
    struct TypesetTask
    {
        int number;
        int height;
        TypesetDrawing draw;
    };
    const auto signQuestion = [](const char *ln, const char *ld, const char *rn, const char *rd) {
        return [=](QPainter &painter, const TypesetLook &look) {
            drawSignQuestion(painter, look, QString::fromLatin1(ln), QString::fromLatin1(ld),
                             QString::fromLatin1(rn), QString::fromLatin1(rd));
        };
    };
    const auto inequalityQuestion = [](const char *numerator, const char *denominator) {
        return [=](QPainter &painter, const TypesetLook &look) {
            drawInequalityQuestion(painter, look, QString::fromLatin1(numerator),
                                   QString::fromLatin1(denominator));
        };
    };
    const TypesetTask typesetTasks[] = {
        {1, 198, inequalityQuestion("7", "9")},
        {2, 195, inequalityQuestion("5", "4")},
        {3, 247, signQuestion("11", "14", "10", "14")},
        {4, 239, signQuestion("20", "41", "27", "41")},
        {5, 243, signQuestion("5", "8", "5", "8")},
        {6, 237, drawSeriesQuestion},
    };

    using ScannedDrawing = std::function<void(QPainter &, const ScannedLook &)>;
    struct ScannedTask
    {
        int number;
        int height;
        ScannedDrawing draw;
    };
    const ScannedTask scannedTasks[] = {
        {7, 179, drawTask7},
        {8, 233, drawTask8},
        {9, 234, drawTask9},
        {10, 219, drawTask10},
    };

    const auto path = [&](int number, int scale) {
        return dir.filePath(
            scaledFileName(QStringLiteral("task%1").arg(number), scale, QStringLiteral(".jpg")));
    };
    for (const int scale : pictureScales) {
        for (const TypesetTask &task : typesetTasks)
            writeJpeg(path(task.number, scale),
                      typesetPicture(task.height, scale, typeset, task.draw));
        for (const ScannedTask &task : scannedTasks)
            writeJpeg(path(task.number, scale),
                      scannedPicture(task.number, task.height, scale, scanned, task.draw));
    }
}
