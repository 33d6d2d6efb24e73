// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picturedecoder.h"

#include <memory>

// A picture being decoded on a worker thread.
class DecodingOnWorker
{
public:
    virtual ~DecodingOnWorker() = default;
    // What DecodePicture made of it, once it has; waits for it until then.
    virtual DecodedPicture Result() = 0;
};

// Starts DecodePicture on a worker thread, where Qt has threads (decodeworker_threads.cpp, Qt
// Concurrent's pool). Null where it has none (decodeworker_none.cpp, a web browser's Qt): the
// picture then decodes on the GUI thread where it is needed.
std::unique_ptr<DecodingOnWorker> DecodeOnWorker(const QByteArray &data, const QByteArray &format,
                                                 int ratio);
