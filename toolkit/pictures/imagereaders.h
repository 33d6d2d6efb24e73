// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>

#include <memory>

class QIODevice;

// Qt's reader of one picture format over device, made by the image format plugin built into the
// program that reads the format (a static build of Qt: the web's). QImageReader, which would
// otherwise make it, first looks up the description of every plugin, for each picture it reads:
// in a web page that cost more than reading the pictures' headers. Null where no plugin built in
// reads the format (Qt's plugins are libraries of their own on Linux); QImageReader then finds
// the reader as it always does.
std::unique_ptr<QImageIOHandler> BuiltInReader(QIODevice *device, const QByteArray &format);
// The size in pixels a reader tells from the picture's header, as QImageReader::size() asks it;
// invalid where the reader cannot tell.
QSize ReadSize(QImageIOHandler &reader);

// The format of a picture file whose first bytes give it away, tested as Qt's readers of those
// formats test them (JPEG, GIF); else empty.
QByteArray FormatBySignature(const QByteArray &data);
