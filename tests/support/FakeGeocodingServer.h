#pragma once

#include "support/FakeHttpServer.h"

// The weather service's city search as documented: GET /v1/search?name=<city>&… answers one place
// named like the query (in Italy, at Rome's coordinates) and no results for "nessunluogo"; any other
// path is 404, so a forecast request simply finds no weather.
class FakeGeocodingServer {
public:
    explicit FakeGeocodingServer(quint16 port = 0);
    FakeHttpServer http;
    QString baseUrl() const { return http.baseUrl(); }
};
