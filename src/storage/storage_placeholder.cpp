// Replaced as the stores land.
