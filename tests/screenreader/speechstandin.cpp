// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "speechstandin.h"

#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>

SpeechStandIn::~SpeechStandIn()
{
    // The server's connections go with it, after the record of them.
    for (QLocalSocket *socket : clients_.keys())
        socket->disconnect(this);
}

bool SpeechStandIn::listen(const QString &path)
{
    clock_.start();
    QFile::remove(path);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            clients_.insert(socket, Client());
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                clients_.remove(socket);
                socket->deleteLater();
            });
        }
    });
    return server_.listen(path);
}

QString SpeechStandIn::plainText(const QString &ssml)
{
    QString text = ssml;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

void SpeechStandIn::readFrom(QLocalSocket *socket)
{
    Client &client = clients_[socket];
    client.pending += socket->readAll();
    for (qsizetype end; (end = client.pending.indexOf("\r\n")) >= 0;) {
        const QByteArray line = client.pending.left(end);
        client.pending.remove(0, end + 2);
        answer(socket, client, line);
    }
}

void SpeechStandIn::answer(QLocalSocket *socket, Client &client, const QByteArray &line)
{
    auto reply = [socket](std::initializer_list<const char *> lines) {
        for (const char *text : lines)
            socket->write(QByteArray(text) + "\r\n");
        socket->flush();
    };
    // A text to speak comes line by line after SPEAK and ends with a line of one full stop; a
    // line of the text that starts with a full stop has a second one put before it.
    if (client.receivingText) {
        if (line == ".") {
            client.receivingText = false;
            said_.append({clock_.elapsed(), plainText(QString::fromUtf8(client.text))});
            ++messages_;
            socket->write("225-" + QByteArray::number(messages_) + "\r\n225 OK MESSAGE QUEUED\r\n");
            socket->flush();
            return;
        }
        if (!client.text.isEmpty())
            client.text += '\n';
        client.text += line.startsWith("..") ? line.mid(1) : line;
        return;
    }
    const QList<QByteArray> words = line.toUpper().split(' ');
    const QByteArray command = words.value(0);
    const QByteArray what = words.value(1);
    if (command == "SPEAK") {
        client.receivingText = true;
        client.text.clear();
        reply({"230 OK RECEIVING DATA"});
    } else if (command == "HISTORY") {
        reply({"245-1", "245 OK CLIENT ID SENT"});
    } else if (command == "LIST" && what == "OUTPUT_MODULES") {
        reply({"250-standin", "250 OK MODULE LIST SENT"});
    } else if (command == "LIST" && what == "SYNTHESIS_VOICES") {
        reply({"249-standin\tru\tnone", "249 OK VOICE LIST SENT"});
    } else if (command == "LIST" && what == "VOICES") {
        reply({"249-MALE1", "249 OK VOICE LIST SENT"});
    } else if (command == "GET") {
        reply({"251-50", "251 OK GET RETURNED"});
    } else if (command == "QUIT") {
        reply({"231 HAPPY HACKING"});
        socket->disconnectFromServer();
    } else {
        // Settings, stops, cancels, keys and sound icons: taken, with nothing to keep.
        reply({"200 OK"});
    }
}
