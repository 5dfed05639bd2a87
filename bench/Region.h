#pragma once
#include <QString>

// Writes a region-sized club database: at scale 1 about 400 clubs, 100,000
// shooters, 150,000 memberships and 200,000 start rights, with a few large
// clubs; a scale of n writes n times as many of each, the clubs keeping
// their sizes.
void generateRegion(const QString& path, int scale = 1);
