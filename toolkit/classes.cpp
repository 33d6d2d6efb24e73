// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classes.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QResource>

namespace {
ErrorHook errorHook = nullptr;
} // namespace

void SetErrorHook(ErrorHook hook)
{
    errorHook = hook;
}

void ReportError(const char *message)
{
    if (errorHook)
        errorHook(message);
}

// A handler takes the sender and returns nothing: invoke() passes the sender as the one argument
// and takes no result, so a method of another type would be given an argument it does not take.
static bool IsHandler(const QMetaMethod &method)
{
    return method.methodType() == QMetaMethod::Slot && method.parameterCount() == 1 &&
           method.parameterMetaType(0) == QMetaType::fromType<TObject *>() &&
           method.returnMetaType() == QMetaType::fromType<void>();
}

void TEventBinding::resolve(QObject *owner)
{
    if (name_.isEmpty())
        return;
    const QMetaObject *meta = owner->metaObject();
    QByteArray mistyped;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name_)
            continue;
        if (IsHandler(method)) {
            owner_ = owner;
            methodIndex_ = i;
            return;
        }
        if (mistyped.isEmpty())
            mistyped = method.typeName() + QByteArray(" ") + method.methodSignature();
    }
    if (!mistyped.isEmpty())
        throw EReadError("Invalid property value: " + mistyped.toStdString() + " in " +
                         meta->className() + " is no handler: a handler is a slot void " +
                         name_.toStdString() + "(TObject*)");
    throw EReadError("Invalid property value: no handler " + name_.toStdString() + " in " +
                     meta->className());
}

void TEventBinding::invoke(TObject *sender) const
{
    if (!owner_)
        return;
    void *args[] = {nullptr, &sender};
    try {
        QMetaObject::metacall(owner_, QMetaObject::InvokeMetaMethod, methodIndex_, args);
    } catch (const std::exception &error) {
        ReportError(error.what());
    } catch (...) {
        ReportError("Unknown error");
    }
}

QByteArray ResourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       resource.size());
    return resource.uncompressedData();
}
