// The awaiter numbers of the coroutine glue.
#include "QZPPLXCoroutine.h"

#include <atomic>

namespace QZPPLX {

long long nextAwaiterNumber() {
    static std::atomic<long long> g_awaiterCount{0};
    return g_awaiterCount.fetch_add(1);
}

} // namespace QZPPLX
