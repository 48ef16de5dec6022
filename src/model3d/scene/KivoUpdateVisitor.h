#pragma once
#include "KivoNodeVistor.h"

// The per-tick walk that runs the nodes' update callbacks with the simulation time.
class KivoUpdateVisitor : public KivoNodeVistor
{
public:
    KivoUpdateVisitor();

    KivoUpdateVisitor* asUpdateVisitor() override;
    using KivoNodeVistor::apply;
    // Runs the node's update callback (which goes on below the node) or just goes on.
    void apply(KivoNode& node) override;

    // Seconds.
    void setSimulationTime(double time) { m_simulationTime = time; }
    double getSimulationTime() const { return m_simulationTime; }

private:
    double m_simulationTime = 0.0;
};
