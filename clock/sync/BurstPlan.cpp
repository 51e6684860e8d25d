#include "clock/sync/BurstPlan.h"

bool BurstQueries::MayAsk() const
{
    // A query to as many addresses as the last would pass the bound.
    return !m_ended && m_queries < m_plan.queries
        && (m_queries == 0 || m_sent + m_last <= m_plan.packets);
}

void BurstQueries::Asked(const Measurement& measured)
{
    ++m_queries;
    m_sent += measured.packets;
    m_last = measured.packets;
    m_ended = m_ended || EndsBurst(measured);
}
