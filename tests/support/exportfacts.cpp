// Writes what the tests know of the program without running it, the places of the window
// definition and the task set, as JSON, for the tests written in other languages
// (tests/web/browser.py): they read the same facts as the C++ tests, from one home.
//
//   exportfacts FILE

#include "taskset.h"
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
    for (const TaskSet::Task &task : TaskSet::Tasks)
        tasks.append(QJsonObject{{"rightOption", task.rightOption},
                                 {"pictureHeight", task.pictureHeight},
                                 {"frameHeight", task.frameHeight}});
    const QSize client = WindowPlaces::ClientSize();
    const QJsonObject facts{{"client", QJsonArray{client.width(), client.height()}},
                            {"places", places},
                            {"pass", TaskSet::Pass},
                            {"pictureWidth", TaskSet::PictureWidth},
                            {"tasks", tasks}};
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(facts).toJson()) < 0) {
        qWarning("cannot write %s", argv[1]);
        return 1;
    }
    return 0;
}
