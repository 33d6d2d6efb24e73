// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "imagereaders.h"

#include <QImageIOPlugin>
#include <QObject>
#include <QPluginLoader>

std::unique_ptr<QImageIOHandler> BuiltInReader(QIODevice *device, const QByteArray &format)
{
    if (format.isEmpty())
        return nullptr;
    // The plugins built in are made once and kept by Qt; asking each what it reads is cheap.
    for (QObject *instance : QPluginLoader::staticInstances()) {
        auto *plugin = qobject_cast<QImageIOPlugin *>(instance);
        if (plugin && (plugin->capabilities(device, format) & QImageIOPlugin::CanRead))
            return std::unique_ptr<QImageIOHandler>(plugin->create(device, format));
    }
    return nullptr;
}

QSize ReadSize(QImageIOHandler &reader)
{
    return reader.supportsOption(QImageIOHandler::Size)
               ? reader.option(QImageIOHandler::Size).toSize()
               : QSize();
}

QByteArray FormatBySignature(const QByteArray &data)
{
    if (data.startsWith("\xFF\xD8"))
        return QByteArrayLiteral("jpeg");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}
