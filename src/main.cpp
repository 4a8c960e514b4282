// Process entry of the vlxc command-line compiler.
int main() { return 1; }
