#pragma once
// A getRecordList reply as the service sends it (a map of record maps keyed by id), of any
// size, for the large-reply tests and the folding benchmark. Record i has the id firstId + i,
// the amount -(i % 100000) - 1 and the place places[i % places.size()].
#include <QByteArray>

#include <vector>

struct RecordListFamily {
    std::vector<int> places{50001, 50002, 50003, 50004, 50005, 50006, 50007};
    int currency = 50100;
    int firstId = 50000;
};

inline qint64 recordListAmount(int i)
{
    return -(i % 100000) - 1;
}

inline QByteArray recordListReply(int records, const RecordListFamily& family = {})
{
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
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
        const QByteArray id = QByteArray::number(family.firstId + i);
        out += "<item><key xsi:type=\"xsd:string\">" + id + "</key><value xsi:type=\"ns2:Map\">\n";
        field("id", id);
        field("comment", "Groceries &amp;amp; more, receipt " + QByteArray::number(i % 977));
        field("operation_date", "2026-03-01 12:34:56");
        field("sum", QByteArray::number(recordListAmount(i)));
        field("budget_object_id", QByteArray::number(50010 + i % 40));
        field("operation_type", "3");
        field("place_id", QByteArray::number(family.places[size_t(i) % family.places.size()]));
        field("currency_id", QByteArray::number(family.currency));
        field("is_duty", "f");
        out += "</value></item>\n";
    }
    out += "</getRecordListReturn></ns1:getRecordListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return out;
}
