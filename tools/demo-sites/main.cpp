// corvaly-demo-sites: stand-ins for the outside sites, for development and
// demonstration only. They serve invented data in the page layout that the
// program reads; they are not the real sites and hold no real timetables.

int main() { return 0; }
