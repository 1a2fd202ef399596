#include "app/services/HttpDocumentSource.h"

#include "platform/foundation/JsonValue.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace lumigra {

HttpDocumentSource::HttpDocumentSource(std::string baseURL) : base_(std::move(baseURL)) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

std::optional<platform::Dictionary> HttpDocumentSource::readDocument(const std::string& collection,
                                                                     const std::string& document,
                                                                     std::chrono::milliseconds timeout) {
    const QUrl url(QString::fromStdString(base_) + "/" + QUrl::toPercentEncoding(QString::fromStdString(collection)) +
                   "/" + QUrl::toPercentEncoding(QString::fromStdString(document)));
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return std::nullopt;
    // A manager and a loop of this thread's own: reads run on worker threads.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out covers a silent connection; this one covers the whole read.
    QTimer::singleShot(int(timeout.count()), &loop, [reply] { reply->abort(); });
    if (!reply->isFinished()) loop.exec();
    std::optional<platform::Dictionary> result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A document is at most a few hundred bytes; a megabyte is no configuration.
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        const QByteArray body = reply->read(1 << 20);
        auto value = platform::valueFromJson(body.toStdString());
        if (value && value->isDictionary()) result = *value->asDictionary();
    }
    reply->deleteLater();
    return result;
}

}  // namespace lumigra
