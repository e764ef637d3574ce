#include "support/FakeGeocodingServer.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

FakeGeocodingServer::FakeGeocodingServer(quint16 port) : http(port) {
    http.setHandler([](const FakeHttpServer::Request& r) {
        FakeHttpServer::Response response;
        if (r.method != "GET" || r.path != QLatin1String("/v1/search")) {
            response.status = 404;
            response.body = R"({"error":true,"reason":"Not Found"})";
            return response;
        }
        const QString name = QUrlQuery(r.query).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        nlohmann::json body = nlohmann::json::object();
        if (name.compare(QLatin1String("nessunluogo"), Qt::CaseInsensitive) != 0)
            body["results"] = nlohmann::json::array(
                {{{"name", name.toStdString()}, {"latitude", 41.89193}, {"longitude", 12.51133}, {"country", "Italia"}}});
        response.body = QByteArray::fromStdString(body.dump());
        return response;
    });
}
