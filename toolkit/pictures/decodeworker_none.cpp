// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "decodeworker.h"

std::unique_ptr<DecodingOnWorker> DecodeOnWorker(const QByteArray &, const QByteArray &, int)
{
    return nullptr;
}
