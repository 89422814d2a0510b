// Message searcher: the message id, -1 meaning no filter.
#include "QZCatalogMessageSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogMessageSearcher;

TEST(QZCatalogMessageSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every message", [](Searcher&) {}, "", {}},
        {"message 0 still applies", [](Searcher& s) { s.messageId = 0; }, " WHERE OBJ.MessageId = ?1", {"0"}},
    });
}

} // namespace
