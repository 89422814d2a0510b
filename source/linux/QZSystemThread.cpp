// Thread handles, names, priorities and sleeping over POSIX threads.
#include "QZSystemThread.h"

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

void* QZSystemThread::currentHandle() {
    return reinterpret_cast<void*>(::pthread_self());
}

std::string QZSystemThread::systemName(const std::string& name) {
    if (name.size() <= kNameLimit)
        return name;
    size_t end = kNameLimit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end; // name[end] continues a character: cut before that character starts
    return name.substr(0, end);
}

void QZSystemThread::setCurrentName(const std::string& name) {
    ::pthread_setname_np(::pthread_self(), systemName(name).c_str());
}

std::string QZSystemThread::nameOf(pthread_t thread) {
    char name[512] = {};
    if (::pthread_getname_np(thread, name, sizeof name) != 0)
        return std::string();
    return name;
}

void QZSystemThread::lowerCurrentPriority() {
    int policy = 0;
    sched_param param{};
    if (::pthread_getschedparam(::pthread_self(), &policy, &param) != 0)
        return;
    if (policy == SCHED_FIFO || policy == SCHED_RR) {
        param.sched_priority = ::sched_get_priority_min(policy);
        ::pthread_setschedparam(::pthread_self(), policy, &param);
        return;
    }
    // The other policies have one static priority: the nice value of this thread ranks it instead.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

void QZSystemThread::sleepFor(int milliseconds) {
    if (milliseconds <= 0)
        return;
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
