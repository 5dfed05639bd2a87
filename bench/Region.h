#pragma once
#include <QString>

// Writes a region-sized club database: about 400 clubs, 100,000 shooters,
// 150,000 memberships and 200,000 start rights, with a few large clubs.
void generateRegion(const QString& path, int clubs = 400, int shooters = 100000);
