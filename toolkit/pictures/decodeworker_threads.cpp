// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "decodeworker.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Hands DecodePicture to Qt Concurrent's pool and keeps its future behind the interface.
class Decoding : public DecodingOnWorker
{
public:
    explicit Decoding(QFuture<DecodedPicture> future) : future_(std::move(future)) {}

    DecodedPicture Result() override { return future_.result(); }

private:
    QFuture<DecodedPicture> future_;
};

} // namespace

std::unique_ptr<DecodingOnWorker> DecodeOnWorker(const QByteArray &data, const QByteArray &format,
                                                 int ratio)
{
    // The call copies its arguments, so the worker reads its own byte arrays even after the
    // caller's references have gone.
    return std::make_unique<Decoding>(QtConcurrent::run(DecodePicture, data, format, ratio));
}
