// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DecodingOnWorker;

// What a picture holds: the compressed data of a picture file, whose header has been read, and
// the image decoded from it the first time its pixels are asked for (a picture is drawn, or its
// pixels are read). Holders a program never shows never decode; a picture whose format may hold
// transparency decodes as it is read, to tell whether it covers its control. Once decoded the
// image never changes, so pictures can share it; it is painted as it is, without a pixmap's copy.
class TGraphic
{
public:
    // Reads the header of data, a picture file named name whose pixels are ratio times the
    // window's pixels, and decodes it where the header cannot tell whether it is opaque; null
    // when the header does not describe a picture that can be read.
    static std::shared_ptr<const TGraphic> FromHeader(QByteArray data, int ratio, QString name);

    TGraphic(QByteArray data, QByteArray format, QSize pixels, int ratio,
             std::optional<bool> opaque, QString name);
    ~TGraphic();

    // Decodes on first use; a null image if the data turns out not to decode as a whole, which
    // is then a read error: TPicture::LoadFromResource raises it for a picture decoded as it is
    // read, and TPicture::OnReadError hears of it for any other.
    const QImage &image() const;
    bool isDecoded() const { return decoded_; }
    // The read error's message, once decoding has failed.
    const std::string &failure() const { return failure_; }

    // Starts decoding on a worker thread where the platform has threads, so that the image is
    // ready when it is first asked for; elsewhere it does nothing. When is for DecodeSchedule.
    void StartDecoding() const;
    // Whether it is being decoded on a worker thread.
    bool isDecoding() const { return decoding_ != nullptr; }
    // In the window's pixels: a picture read from a twice-as-large twin keeps the size of the
    // original. Known from the header.
    QSize size() const { return size_; }
    // Known from the header where the format has no transparency; other pictures are decoded to
    // tell.
    bool isOpaque() const;

private:
    // A failure is reported through TPicture::OnReadError where report is set.
    void decode(bool report) const;

    mutable QByteArray data_;
    QByteArray format_;
    QSize size_;
    int ratio_;
    mutable std::optional<bool> opaque_;
    QString name_;
    mutable bool decoded_ = false;
    mutable QImage image_;
    mutable std::string failure_;
    mutable std::unique_ptr<DecodingOnWorker> decoding_;
};

using TGraphicPtr = std::shared_ptr<const TGraphic>;

// The picture container of an image control.
class TPicture
{
public:
    // Reads a picture of the program's resources (its header; its pixels are decoded when the
    // picture is first drawn, unless they must be decoded now to tell whether the picture is
    // opaque). Throws EReadError when the picture cannot be read. On screens of more pixels than
    // the window's (a scale of 125 per cent and more) it is read from its twice-as-large twin
    // where the program carries one ("task1@2x.jpg" beside "task1.jpg"). Pictures read for one
    // window that name the same resource share one graphic, and so one decoding; a window read
    // later decodes afresh. Without a window the picture gets a graphic of its own.
    void LoadFromResource(const QString &path, QObject *window = nullptr);
    // The resource a picture named path is read from at a device pixel ratio: path itself, or its
    // twin of twice the pixels.
    static QString ResourceFor(const QString &path, qreal devicePixelRatio);

    // Gives this picture the same content as source; source keeps its own. Both then share one
    // graphic that neither changes.
    void Assign(const TPicture *source);

    const TGraphicPtr &Graphic() const { return graphic_; }
    int Width() const { return graphic_ ? graphic_->size().width() : 0; }
    int Height() const { return graphic_ ? graphic_->size().height() : 0; }

    // Called after the content has changed.
    std::function<void()> OnChange;

    // Hears of a picture whose data turns out not to decode once it has been read, on the GUI
    // thread, as it is first drawn or decoded ahead: a read error found late. Possibly from
    // inside a paint.
    static std::function<void(const std::string &message)> OnReadError;

private:
    void setGraphic(TGraphicPtr graphic);

    TGraphicPtr graphic_;
};
