#pragma once

#include "IZarvoInterface.h"

// Marks a component as a tool; registered under IID_IZarvoTool, named
// "ZarvoTool". The framework lists the tools of a scene by it.
class IZarvoTool : public IZarvoInterface
{
};
