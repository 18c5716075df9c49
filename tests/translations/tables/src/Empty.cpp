// Nothing here is looked up: the tables alone are at fault.
