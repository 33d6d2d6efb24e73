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

void TEventBinding::resolve(QObject *owner)
{
    if (name_.isEmpty())
        return;
    const QMetaObject *meta = owner->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == name_ && method.parameterCount() == 1) {
            owner_ = owner;
            methodIndex_ = i;
            return;
        }
    }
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
