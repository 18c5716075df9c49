#pragma once
// A getRecordList reply as the service sends it (a map of record maps keyed by id), of any
// size, for the large-reply test and the folding benchmark.
#include <QByteArray>

inline QByteArray recordListReply(int records)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                     "xmlns:ns1=\"urn:lumora\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns2=\"http://xml.apache.org/xml-soap\">\n"
                     "<SOAP-ENV:Body><ns1:getRecordListResponse><getRecordListReturn xsi:type=\"ns2:Map\">\n";
    out.reserve(records * 700 + 512);
    auto field = [&out](const char* key, const QByteArray& value) {
        out += "<item><key xsi:type=\"xsd:string\">";
        out += key;
        out += "</key><value xsi:type=\"xsd:string\">" + value + "</value></item>\n";
    };
    for (int i = 0; i < records; ++i) {
        const QByteArray id = QByteArray::number(50000 + i);
        out += "<item><key xsi:type=\"xsd:string\">" + id + "</key><value xsi:type=\"ns2:Map\">\n";
        field("id", id);
        field("comment", "Groceries &amp;amp; more, receipt " + QByteArray::number(i % 977));
        field("operation_date", "2026-03-01 12:34:56");
        field("sum", QByteArray::number(-(i % 100000) - 1));
        field("budget_object_id", QByteArray::number(50010 + i % 40));
        field("operation_type", "3");
        field("place_id", QByteArray::number(50001 + i % 7));
        field("currency_id", "50100");
        field("is_duty", "f");
        out += "</value></item>\n";
    }
    out += "</getRecordListReturn></ns1:getRecordListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return out;
}
