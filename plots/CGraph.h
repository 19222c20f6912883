#pragma once

// The common base of the plot models (the generic graph and the waterfall), so
// that a plot window's tool can hand out either kind through one list.
class CGraph
{
public:
    virtual ~CGraph() = 0;
};

inline CGraph::~CGraph() = default;
