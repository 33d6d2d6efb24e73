// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

// The object every event handler receives as its sender.
using TObject = QObject;

// Base of every component read from a window definition: a number the program may keep in it, and
// the chance to bind its events once the owner's handlers are known.
class TComponent
{
public:
    virtual ~TComponent() = default;

    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Called once the whole definition has been read; throws EReadError for a handler name the
    // owner does not have.
    virtual void ResolveEvents(QObject *owner) { Q_UNUSED(owner); }

private:
    int tag_ = 0;
};

// Where a component reports an error that no caller of its own can take: one that escaped an
// event handler, or one met between messages (a timer whose next tick cannot be had). The
// application sets the hook, to show the error and go on; while none is set, errors are dropped.
using ErrorHook = void (*)(const char *message);
void SetErrorHook(ErrorHook hook);
void ReportError(const char *message);

// An event bound by the name of a handler of the owner, as a window definition names it. The
// handler is a slot taking the sender and returning nothing; it is found once, then called
// directly. A name with no such slot, none at all or one of another type, is a read error.
class TEventBinding
{
public:
    void setHandlerName(const char *name) { name_ = name; }
    bool isBound() const { return owner_ != nullptr; }

    void resolve(QObject *owner);
    // Runs the handler, if one is bound; whatever it throws is reported through the error hook,
    // and the caller goes on as the message loop does.
    void invoke(TObject *sender) const;

private:
    QByteArray name_;
    QObject *owner_ = nullptr;
    int methodIndex_ = -1;
};

// The file of one of the program's resources, read where it lies when it is stored as it is, so
// that it is not copied; empty where there is no such resource.
QByteArray ResourceData(const QString &path);

// The error raised when a window definition cannot be read: a picture that does not decode, a
// handler that does not exist.
class EReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The error raised when the system cannot give a resource such as a timer.
class EOutOfResources : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
