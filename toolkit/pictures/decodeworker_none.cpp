#include "decodeworker.h"

std::unique_ptr<DecodingOnWorker> DecodeOnWorker(const QByteArray &, const QByteArray &, int)
{
    return nullptr;
}
