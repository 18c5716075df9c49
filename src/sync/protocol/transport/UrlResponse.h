#pragma once
// What is known of a reply besides its body: the address it came from and, for an HTTP
// reply, its status (0 when the reply carried no HTTP status).
#include <QUrl>

struct UrlResponse {
    QUrl url;
    int statusCode = 0;
};
