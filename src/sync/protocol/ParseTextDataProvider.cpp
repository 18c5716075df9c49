/*
 * Sets the parser to keep empty nodes, then builds the parse request from the texts given.
 */
#include "sync/protocol/ParseTextDataProvider.h"

ParseTextDataProvider::ParseTextDataProvider(DataProviderDelegate* delegate, DispatchQueue* completionQueue)
    : SOAPRequestDataProvider(delegate, completionQueue)
{
    xmlParser().setIsAdmitEmptyNodes(true);
}

void ParseTextDataProvider::requestParseTextData(const QStringList& texts)
{
    setRequestKind(ParseTextData, RequestBuilder::parseTextData(texts));
}
