// Sleep, the millisecond counter and local time.
#include <sys/time.h>

#include <ctime>

#include "velmora/clock.h"
#include "velmora/kernel.h"

APIRET DosSleep(ULONG msec) {
    velmora::SystemClock().SleepMs(msec);
    return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
    if (pBuf == nullptr || iStart > iLast) return ERROR_INVALID_PARAMETER;
    // One value is served, so both ends of the range must name it.
    if (iStart != QSV_MS_COUNT || iLast != QSV_MS_COUNT) return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    *static_cast<ULONG*>(pBuf) = velmora::SystemClock().NowMs();
    return NO_ERROR;
}

APIRET DosGetDateTime(PDATETIME pdt) {
    if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r fills this local record, so concurrent calls share no static buffer.
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr) return ERROR_INVALID_PARAMETER;
    pdt->hours = static_cast<UCHAR>(local.tm_hour);
    pdt->minutes = static_cast<UCHAR>(local.tm_min);
    // A leap second arrives as 60 and is stored as 59.
    pdt->seconds = static_cast<UCHAR>(local.tm_sec > 59 ? 59 : local.tm_sec);
    // Nanoseconds to hundredths, cut off: 999,999,999 gives 99, so the field stays below 100.
    pdt->hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000L);
    pdt->day = static_cast<UCHAR>(local.tm_mday);
    pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
    pdt->year = static_cast<USHORT>(local.tm_year + 1900);
    // tm_gmtoff is seconds east of UTC, the field minutes west: 32400 for nine hours east gives
    // -540.
    pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
    pdt->weekday = static_cast<UCHAR>(local.tm_wday);
    return NO_ERROR;
}
