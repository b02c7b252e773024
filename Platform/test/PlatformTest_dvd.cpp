/*
 * Drives the disc substitute for tests by handing each request to dvd_internal, which owns the
 * drive state, faults and logs. Mounting comes first, because it forgets faults and logs set
 * before it. Results come back as copies, so a list a test holds does not change with later
 * transfers.
 */
#include "PlatformTest_dvd.h"
#include "DVDInternal.h"

void PlatformTest_DVDMount(const std::string& root)
{
    dvd_internal::InitFrom(root);
}

void PlatformTest_DVDSetDriveState(s32 state)
{
    dvd_internal::SetForcedState(state);
}

void PlatformTest_DVDCloseCover()
{
    dvd_internal::CloseCover();
}

void PlatformTest_DVDSetIdentified(bool identified)
{
    dvd_internal::SetIdentified(identified);
}

void PlatformTest_DVDAddFault(const PlatformTest_DVDFault& fault)
{
    // Filled by position, so the order here must follow the fields of the internal fault type.
    dvd_internal::AddFault({fault.path, fault.from, fault.to, fault.result, fault.shortBy, fault.extraLatency});
}

void PlatformTest_DVDCoverOpenAtTransfer(u32 n)
{
    dvd_internal::CoverOpenAtTransfer(n);
}

void PlatformTest_DVDSetTiming(OSTime latency, u32 bytesPerSecond)
{
    dvd_internal::SetTiming(latency, bytesPerSecond);
}

std::vector<PlatformTest_DVDTransfer> PlatformTest_DVDTransfers()
{
    std::vector<PlatformTest_DVDTransfer> out;
    for (const dvd_internal::Transfer& t : dvd_internal::TransferLog())
    {
        out.push_back({t.entrynum, t.offset, t.length, t.result});
    }
    return out;
}

void PlatformTest_DVDClearTransfers()
{
    // Empties the drive's own log; lists already returned by PlatformTest_DVDTransfers keep their
    // entries.
    dvd_internal::TransferLog().clear();
}

std::vector<std::string> PlatformTest_DVDViolations()
{
    return dvd_internal::Violations();
}
