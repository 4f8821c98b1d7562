#pragma once
// Random numbers, evenly spread.
void Randomize();   // seeds the generator from the time of day
int Random(int n);  // 0 to n - 1; 0 when n <= 0
