// a kit function
