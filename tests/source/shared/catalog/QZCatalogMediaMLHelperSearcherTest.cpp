// Machine-learning helper searcher: a search without text-in-photo or loose-term conditions finds nothing.
#include "QZCatalogMediaMLHelperSearcher.h"
#include "QZCatalogSearchBinder.h"
#include "QZMedia.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogMediaMLHelperSearcher;

std::shared_ptr<QZCatalogSearchBinder> binderWithName() {
    auto binder = std::make_shared<QZCatalogSearchBinder>("root");
    QZCatalogSearchBinder* child = binder->push(QZSearchBinder::BindType::And, QZSearchBinder::BindType::And, "child");
    child->bindToFields(QZMedia_Base::Type);
    child->name.constrain(std::vector<QZString>{QZString(std::string("beach"))}, {});
    return binder;
}

TEST(QZCatalogMediaMLHelperSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"no binder: nothing", [](Searcher&) {}, " WHERE 1=0", {}},
        {"an empty binder: nothing",
         [](Searcher& s) { s.setSearchBinder(std::make_shared<QZCatalogSearchBinder>("root")); },
         " WHERE 1=0",
         {}},
        {"plain field conditions only: nothing, then the base",
         [](Searcher& s) {
             s.setSearchBinder(binderWithName());
             s.excludedIds = {3};
         },
         " WHERE 1=0 AND OBJ.Id!=?1",
         {"3"}},
    });
}

} // namespace
