#pragma once
// Server parsing of SMS and receipt texts. The answer holds one item per text, in order, and
// an empty item (nothing recognised) must keep its place, so empty nodes are kept as nulls.
#include "sync/protocol/SOAPRequestDataProvider.h"

class ParseTextDataProvider : public SOAPRequestDataProvider {
public:
    ParseTextDataProvider(DataProviderDelegate* delegate, DispatchQueue* completionQueue);

    void requestParseTextData(const QStringList& texts);
};
