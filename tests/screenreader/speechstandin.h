// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

// A stand-in for speech-dispatcher: it answers a screen reader in SSIP, the protocol of the
// speech server, enough for Orca, and keeps every text it is asked to speak, with the time it
// came. Nothing is spoken aloud.
class SpeechStandIn : public QObject
{
    Q_OBJECT

public:
    struct Utterance
    {
        qint64 at; // ms on the clock below
        QString text;
    };

    ~SpeechStandIn() override;

    // Listens on a Unix socket at path, the address speech clients take from
    // SPEECHD_ADDRESS=unix_socket:path.
    bool listen(const QString &path);
    const QElapsedTimer &clock() const { return clock_; }
    const QList<Utterance> &said() const { return said_; }
    void forget() { said_.clear(); }

    // SSML as Orca sends it, as plain text with its blanks made single.
    static QString plainText(const QString &ssml);

private:
    struct Client
    {
        QByteArray pending;
        bool receivingText = false;
        QByteArray text;
    };

    void readFrom(QLocalSocket *socket);
    void answer(QLocalSocket *socket, Client &client, const QByteArray &line);

    QLocalServer server_;
    QHash<QLocalSocket *, Client> clients_;
    QElapsedTimer clock_;
    QList<Utterance> said_;
    int messages_ = 0;
};
