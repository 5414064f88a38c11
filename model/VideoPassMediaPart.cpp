/*
 * Draw hands all drawing to DrawFrame; SetTransition replaces index and name together.
 */
#include "model/VideoPassMediaPart.h"

void CVideoPassMediaPart::Draw(CDC& dc)
{
    DrawFrame(dc);
}

void CVideoPassMediaPart::SetTransition(std::int32_t index, const std::string& name)
{
    m_transitionIndex = index;
    m_transitionName = name;
}
