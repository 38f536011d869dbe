// The start-up benchmark's yardstick: a program that loads the same shared libraries as the
// player and does nothing, so what the player spends beyond it is its own start-up.
int main() { return 0; }
