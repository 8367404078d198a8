// Implemented by the writers' work.
