// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes what the tests know of the program without running it, as JSON, for the tests written in
// other languages (tests/web/browser.py): the window's size and places of its definition, the
// task set and what a screen reader is to be told. They read the same facts as the C++ tests,
// from one home.
//
//   exportfacts FILE

#include "taskset.h"
#include "told.h"
#include "windowplaces.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

static QJsonArray rect(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        qWarning("usage: exportfacts FILE");
        return 2;
    }
    QJsonObject places;
    for (const QString &name : WindowPlaces::Names()) {
        const QPoint click = WindowPlaces::ClickPoint(name);
        places.insert(name, QJsonObject{{"inParent", rect(WindowPlaces::InParent(name))},
                                        {"inWindow", rect(WindowPlaces::InWindow(name))},
                                        {"click", QJsonArray{click.x(), click.y()}}});
    }
    QJsonArray tasks;
    for (int n = 1; n <= TaskSet::Holders; ++n) {
        const TaskSet::Task &task = TaskSet::Of(n);
        tasks.append(QJsonObject{{"rightOption", task.rightOption},
                                 {"wrongOption", TaskSet::WrongOption(n)},
                                 {"wrongBeforeWrong", TaskSet::WrongBeforeWrong(n)},
                                 {"pictureHeight", task.pictureHeight},
                                 {"frameHeight", task.frameHeight},
                                 {"told", Told::Task(n)}});
    }
    // What each press is told, option by option (1 to 4 are [0] to [3]).
    QJsonArray right;
    QJsonArray wrong;
    QJsonArray last;
    for (int option = 1; option <= 4; ++option) {
        right.append(Told::Answer(option, true));
        wrong.append(Told::Answer(option, false));
        last.append(Told::LastAnswer(option));
    }
    const QJsonObject told{{"right", right},
                           {"wrong", wrong},
                           {"lastAnswer", last},
                           {"nextRefused", Told::NextRefused()},
                           {"restart", Told::Restart()}};
    const QSize client = WindowPlaces::ClientSize();
    const QJsonObject facts{{"clientSize", QJsonArray{client.width(), client.height()}},
                            {"places", places},
                            {"pass", TaskSet::Pass},
                            {"pictureWidth", TaskSet::PictureWidth},
                            {"tasks", tasks},
                            {"told", told}};
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(facts).toJson()) < 0) {
        qWarning("cannot write %s", argv[1]);
        return 1;
    }
    return 0;
}
