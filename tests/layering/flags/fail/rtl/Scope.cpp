// rtl/ holds the scope objects themselves: not checked.
void THold::Take() {
  FHeld = true;
  Work();
  FHeld = false;
}
